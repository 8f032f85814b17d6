#pragma once
// The converter classes as one table: one row per class, in the order of
// the version pairs. A row names the class (coclass and its interface),
// says how to make an object of it, and holds what tells the classes
// apart; everything else they share (versionconverter.h).

#include "com/classes.h"
#include "com/guid.h"

#include <span>

namespace tamzo::convert {

struct ConverterClass
{
    const char *name;         // the coclass ("SQL2005Converter")
    com::Guid classId;
    com::Guid interfaceId;    // its interface, IConverter with no member of its own
    const char *prepareError; // put before the message of a failed PrepareDefinition
    com::ObjectMaker maker;   // a new object of the class as IUnknown
};

// SQL2008To2005Converter, SQL2005To2000Converter, SQL2005To2008Converter,
// SQL2005Converter, SQL2000To2005Converter, SQL2000To2008Converter and
// SQLConverter.
std::span<const ConverterClass> converterClasses();

// The row whose interface is `interfaceId`; raises std::out_of_range when
// there is none.
const ConverterClass &converterClassOf(const com::Guid &interfaceId);

} // namespace tamzo::convert
