#pragma once
// TConverter: the converter base class. It keeps the four objects of
// Initialise and gives every member its default answer: false, with
// NewObject neither created nor changed and no message. The converter
// classes (converterclasses.h) override what their version pair converts.
//
// I is the interface the object answers (IConverter or one derived from
// it without members); the object answers every interface on its path.
//
// Threading: apartment model, no lock; see iconverter.h.

#include "iconverter.h"

#include "com/unknown.h"

#include <QString>

namespace tamzo::convert {

// The four references a converter holds from Initialise until it is
// destroyed; all empty before Initialise.
struct ConverterReferences
{
    com::ComPtr<IEvents> FEvents;                   // receives error texts
    com::ComPtr<IOptions> FOptions;                 // read afresh at each use, never written
    com::ComPtr<ICompareSettings> FCompareSettings; // this side's master settings
    com::ComPtr<ISchema> FSchema;                   // this side's loaded schema

    // The boolean option ID, read now. Raises com::ComError when there is
    // no options object.
    bool option(const char *ID) const;
    // Sends Msg with code 0 to the events object (nothing when there is
    // none).
    void report(const QString &Msg) const;
};

#define TAMZO_CONVERTER_DEFAULT_MEMBER(Form, Member, Type)                                         \
    bool Member(TAMZO_CONVERT_PARAMS(Form, Type)) override { return false; }

template <class I = IConverter>
class TConverter : public com::ComObject<I>, protected ConverterReferences
{
public:
    void Initialise(IEvents *Events, IOptions *Options, ICompareSettings *Settings, ISchema *Schema) override
    {
        FEvents = com::ComPtr<IEvents>(Events);
        FOptions = com::ComPtr<IOptions>(Options);
        FCompareSettings = com::ComPtr<ICompareSettings>(Settings);
        FSchema = com::ComPtr<ISchema>(Schema);
    }

    TAMZO_CONVERTER_MEMBERS(TAMZO_CONVERTER_DEFAULT_MEMBER)

    // What Initialise was given (for tests and the classes built on this).
    const ConverterReferences &references() const { return *this; }
};

#undef TAMZO_CONVERTER_DEFAULT_MEMBER

} // namespace tamzo::convert
