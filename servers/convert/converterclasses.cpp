#include "converterclasses.h"

#include "versionconverter.h"

#include "com/server.h"

#include <stdexcept>

namespace tamzo::convert {

namespace {
template <class Converter>
ConverterClass row(const char *name, const com::Guid &classId, const char *prepareError)
{
    return {name, classId, Converter::iid, prepareError, com::makerOf<TVersionConverter<Converter>>()};
}
} // namespace

std::span<const ConverterClass> converterClasses()
{
    static const ConverterClass classes[] = {
        row<ISQL2008To2005Converter>("SQL2008To2005Converter", catalogue::CLASS_SQL2008To2005Converter,
                                     "Error in PrepareDefinition 2008 To 2005: "),
        row<ISQL2005To2000Converter>("SQL2005To2000Converter", catalogue::CLASS_SQL2005To2000Converter,
                                     "Error in PrepareDefinition 2005 to 2000: "),
        row<ISQL2005To2008Converter>("SQL2005To2008Converter", catalogue::CLASS_SQL2005To2008Converter,
                                     "Error in PrepareDefinition 2005 to 2008: "),
        row<ISQL2005Converter>("SQL2005Converter", catalogue::CLASS_SQL2005Converter,
                               "Error in PrepareDefinition SQL 2005: "),
        row<ISQL2000To2005Converter>("SQL2000To2005Converter", catalogue::CLASS_SQL2000To2005Converter,
                                     "Error in PrepareDefinition 2000 to 2005: "),
        row<ISQL2000To2008Converter>("SQL2000To2008Converter", catalogue::CLASS_SQL2000To2008Converter,
                                     "Error in PrepareDefinition 2000 to 2008: "),
        row<ISQLConverter>("SQLConverter", catalogue::CLASS_SQLConverter,
                           "Error in PrepareDefinition SQL Converter: "),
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
