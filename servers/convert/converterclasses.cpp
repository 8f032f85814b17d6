#include "converterclasses.h"

#include "versionconverter.h"

#include "com/server.h"

#include <stdexcept>

namespace tamzo::convert {

namespace {

// The forms of the version pairs: the kinds converted; the column's size
// rule, whether "IgnoreSpaces" counts and whether the type owner is
// cleared; the constraint form; whether indexes allow row and page locks;
// the permission form.
constexpr ConverterForms from2008To2005{KindVersion::Sql2008, {SizeRule::Kept, false, false}, ConstraintForm::Align,
                                        false, PermissionForm::Copy};
constexpr ConverterForms from2005To2000{KindVersion::Sql2005, {SizeRule::Limited, true, true}, ConstraintForm::Align,
                                        false, PermissionForm::Copy};
constexpr ConverterForms from2005To2008{KindVersion::Sql2005, {SizeRule::Kept, false, false}, ConstraintForm::Align,
                                        false, PermissionForm::Copy};
constexpr ConverterForms same2005{KindVersion::Sql2005, {SizeRule::Kept, true, false}, ConstraintForm::Copy, false,
                                  PermissionForm::Copy};
// 2000 to 2005 and 2000 to 2008 alike.
constexpr ConverterForms from2000{KindVersion::Sql2000, {SizeRule::Unlimited, true, true},
                                  ConstraintForm::AlignPrepared, true, PermissionForm::ActionNameAndOwner};
// Columns and constraints as SQL Server 2005 with itself.
constexpr ConverterForms same2000{KindVersion::Sql2000, {SizeRule::Kept, true, false}, ConstraintForm::Copy, false,
                                  PermissionForm::ActionName};

template <class Converter>
ConverterClass row(const char *name, const com::Guid &classId, const char *prepareError, const ConverterForms &forms)
{
    return {name, classId, Converter::iid, prepareError, com::makerOf<TVersionConverter<Converter>>(), forms};
}

} // namespace

std::span<const ConverterClass> converterClasses()
{
    static const ConverterClass classes[] = {
        row<ISQL2008To2005Converter>("SQL2008To2005Converter", catalogue::CLASS_SQL2008To2005Converter,
                                     "Error in PrepareDefinition 2008 To 2005: ", from2008To2005),
        row<ISQL2005To2000Converter>("SQL2005To2000Converter", catalogue::CLASS_SQL2005To2000Converter,
                                     "Error in PrepareDefinition 2005 to 2000: ", from2005To2000),
        row<ISQL2005To2008Converter>("SQL2005To2008Converter", catalogue::CLASS_SQL2005To2008Converter,
                                     "Error in PrepareDefinition 2005 to 2008: ", from2005To2008),
        row<ISQL2005Converter>("SQL2005Converter", catalogue::CLASS_SQL2005Converter,
                               "Error in PrepareDefinition SQL 2005: ", same2005),
        row<ISQL2000To2005Converter>("SQL2000To2005Converter", catalogue::CLASS_SQL2000To2005Converter,
                                     "Error in PrepareDefinition 2000 to 2005: ", from2000),
        row<ISQL2000To2008Converter>("SQL2000To2008Converter", catalogue::CLASS_SQL2000To2008Converter,
                                     "Error in PrepareDefinition 2000 to 2008: ", from2000),
        row<ISQLConverter>("SQLConverter", catalogue::CLASS_SQLConverter,
                           "Error in PrepareDefinition SQL Converter: ", same2000),
    };
    return classes;
}

const ConverterClass &converterClassOf(const com::Guid &interfaceId)
{
    for (const ConverterClass &c : converterClasses())
        if (c.interfaceId == interfaceId)
            return c;
    throw std::out_of_range("no converter class answers this interface");
}

} // namespace tamzo::convert
