/*
 * Builds the constant table that tells the converter classes apart and offers three ways into it:
 * the whole table, the server entry of one library, and the row of one interface. The forms are
 * composed at compile time from rule and column constants, and row() joins them with the class's
 * identifiers and object maker. The server entries are derived from the same table by position, so
 * a class is registered by adding one row. Both tables are built on first use and stay unchanged,
 * so the spans and references handed out remain valid.
 */
#include "converterclasses.h"

#include "versionconverter.h"

#include "com/server.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace tamzo::convert {

namespace {

// What SetCompareRules writes: the table, whether what only SQL Server
// 2008 has is compared, whether a trigger's owner and state are, whether
// a permission's SQL Server 2005 properties are, and the operations of
// the kinds only SQL Server 2008 has.
constexpr RuleForms rulesFor2008{RuleTable::Sql2005, true, true, true, NewerKindOperations::Written};
// The first value follows the converted side: sources of 2005 and 2008 use the Sql2005 table,
// sources of 2000 the Sql2000 one. Unlike the two constants below, this one leaves a trigger's
// owner and state uncompared.
constexpr RuleForms rulesFrom2005To2000{RuleTable::Sql2005, false, false, true, NewerKindOperations::Absent};
constexpr RuleForms rulesFrom2005To2008{RuleTable::Sql2005, false, true, true, NewerKindOperations::Empty};
// Differs from rulesFrom2005To2008 only in the last value: the operations of the 2008 kinds are
// left out instead of written empty.
constexpr RuleForms rulesFor2005{RuleTable::Sql2005, false, true, true, NewerKindOperations::Absent};
constexpr RuleForms rulesFrom2000To2005{RuleTable::Sql2000, false, false, true, NewerKindOperations::Absent};
constexpr RuleForms rulesFrom2000To2008{RuleTable::Sql2000, false, false, true, NewerKindOperations::Empty};
// The one set that leaves the SQL Server 2005 properties of a permission uncompared.
constexpr RuleForms rulesFor2000{RuleTable::Sql2000, false, false, false, NewerKindOperations::Absent};

// The forms of the version pairs: the kinds converted; the column's size
// rule, whether "IgnoreSpaces" counts and whether the type owner is
// cleared; the constraint form; whether indexes allow row and page locks;
// the permission form; the settings written.
constexpr ColumnForm sameVersionColumns{SizeRule::Kept, true, false};
// These are positional initialisers, so two adjacent booleans swapped by mistake would still
// compile; check them against the field order of ColumnForm, ConverterForms and RuleForms.
constexpr ConverterForms from2008To2005{KindVersion::Sql2008, {SizeRule::Kept, false, false}, ConstraintForm::Align,
                                        false, PermissionForm::Copy, rulesFor2008};
// The size rule works on the source alone here: an "nvarchar" column of size "-1" becomes "4000"
// whatever the other side holds.
constexpr ConverterForms from2005To2000{KindVersion::Sql2005, {SizeRule::Limited, true, true}, ConstraintForm::Align,
                                        false, PermissionForm::Copy, rulesFrom2005To2000};
// The kinds stop at the source's version even though the target is newer: ConvertSynonym (Sql2005)
// is converted, while ConvertStoplist (Sql2008) keeps the base's answer of false.
constexpr ConverterForms from2005To2008{KindVersion::Sql2005, {SizeRule::Kept, false, false}, ConstraintForm::Align,
                                        false, PermissionForm::Copy, rulesFrom2005To2008};
constexpr ConverterForms same2005{KindVersion::Sql2005, sameVersionColumns, ConstraintForm::Copy, false,
                                  PermissionForm::Copy, rulesFor2005};
// The size rule needs the other side here: a "varchar" of "8000" becomes "-1" only when it faces a
// "varchar" of "-1", and stays "8000" against any other size. This pair and the next share
// everything but their rules.
constexpr ConverterForms from2000To2005{KindVersion::Sql2000, {SizeRule::Unlimited, true, true},
                                        ConstraintForm::AlignPrepared, true, PermissionForm::ActionNameAndOwner,
                                        rulesFrom2000To2005};
constexpr ConverterForms from2000To2008{KindVersion::Sql2000, {SizeRule::Unlimited, true, true},
                                        ConstraintForm::AlignPrepared, true, PermissionForm::ActionNameAndOwner,
                                        rulesFrom2000To2008};
// Columns and constraints as SQL Server 2005 with itself.
constexpr ConverterForms same2000{KindVersion::Sql2000, sameVersionColumns, ConstraintForm::Copy, false,
                                  PermissionForm::ActionName, rulesFor2000};
// Every kind; columns and constraints as SQL Server 2005 with itself; the
// settings as the 2008-to-2005 converter writes them.
constexpr ConverterForms same2008{KindVersion::Sql2008, sameVersionColumns, ConstraintForm::Copy, false,
                                  PermissionForm::Copy, rulesFor2008};

// The interface identifier and the maker both come from Converter, so those two cannot disagree.
// The class and library identifiers are passed by hand and must be matched to it by whoever adds a
// row.
template <class Converter>
ConverterClass row(const char *name, const com::Guid &classId, const char *library, const com::Guid &libraryId,
                   const char *description, const char *prepareError, const ConverterForms &forms)
{
    return {name,        classId,      Converter::iid, library, libraryId,
            description, prepareError, com::makerOf<TVersionConverter<Converter>>(), forms};
}

} // namespace

std::span<const ConverterClass> converterClasses()
{
    using namespace catalogue;
    // The order of the rows is free for the lookups, which search by library or interface, but
    // converterServerClasses relies on its own list having the same order as this one.
    static const ConverterClass classes[] = {
        row<ISQL2008To2005Converter>("SQL2008To2005Converter", CLASS_SQL2008To2005Converter, "MsSql2008To2005Converter",
                                     LIBID_MsSql2008To2005Converter, nullptr,
                                     "Error in PrepareDefinition 2008 To 2005: ", from2008To2005),
        row<ISQL2005To2000Converter>("SQL2005To2000Converter", CLASS_SQL2005To2000Converter, "MsSql2005To2000Converter",
                                     LIBID_MsSql2005To2000Converter, nullptr,
                                     "Error in PrepareDefinition 2005 to 2000: ", from2005To2000),
        row<ISQL2005To2008Converter>("SQL2005To2008Converter", CLASS_SQL2005To2008Converter, "MsSql2005To2008Converter",
                                     LIBID_MsSql2005To2008Converter, nullptr,
                                     "Error in PrepareDefinition 2005 to 2008: ", from2005To2008),
        row<ISQL2005Converter>("SQL2005Converter", CLASS_SQL2005Converter, "MsSql2005Converter",
                               LIBID_MsSql2005Converter, nullptr, "Error in PrepareDefinition SQL 2005: ", same2005),
        row<ISQL2000To2005Converter>("SQL2000To2005Converter", CLASS_SQL2000To2005Converter, "MsSql2000To2005Converter",
                                     LIBID_MsSql2000To2005Converter, nullptr,
                                     "Error in PrepareDefinition 2000 to 2005: ", from2000To2005),
        // Its type library gives the class no help text.
        row<ISQL2000To2008Converter>("SQL2000To2008Converter", CLASS_SQL2000To2008Converter, "MsSql2000To2008Converter",
                                     LIBID_MsSql2000To2008Converter, "",
                                     "Error in PrepareDefinition 2000 to 2008: ", from2000To2008),
        row<ISQLConverter>("SQLConverter", CLASS_SQLConverter, "MsSqlConverter", LIBID_MsSqlConverter, "SQLConverter",
                           "Error in PrepareDefinition SQL Converter: ", same2000),
        row<ISQL2008Converter>("SQL2008Converter", CLASS_SQL2008Converter, "MsSql2008Converter",
                               LIBID_MsSql2008Converter, nullptr, "Error in PrepareDefinition SQL 2008: ", same2008),
    };
    return classes;
}

std::span<const com::ServerClass> converterServerClasses(const char *library)
{
    // Filled once, one entry per row and in row order, and not touched afterwards; a later
    // push_back could move the entries and leave returned spans dangling.
    static const std::vector<com::ServerClass> served = [] {
        std::vector<com::ServerClass> rows;
        for (const ConverterClass &c : converterClasses())
            rows.push_back({c.classId, c.name, c.maker, c.description});
        return rows;
    }();
    const auto classes = converterClasses();
    // The index found in one list selects the entry in the other: "MsSql2005Converter" is row 3,
    // so the answer is the single entry at position 3. The names are compared by content and
    // letter case, and library must not be null.
    for (std::size_t i = 0; i < classes.size(); ++i)
        if (std::string_view(classes[i].library) == library)
            return std::span<const com::ServerClass>(served).subspan(i, 1);
    return {};
}

const ConverterClass &converterClassOf(const com::Guid &interfaceId)
{
    // Compares the exact interface of each row, so the identifier of the common base IConverter is
    // not resolved to a class unless a row carries it.
    for (const ConverterClass &c : converterClasses())
        if (c.interfaceId == interfaceId)
            return c;
    throw std::out_of_range("no converter class answers this interface");
}

} // namespace tamzo::convert
