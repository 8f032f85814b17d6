#pragma once
// The converter of one version pair: TConverter with the conversions of
// the classes' table row (converterclasses.h). Every class is this
// template over its own interface; TSQL2005Converter and the others are
// its names.
//
// Views, procedures, functions and triggers are converted alike in every
// class: a new object of the kind, copied, whose definition PrepareDefinition
// rewrites (conversions.h). A failed PrepareDefinition makes the member
// answer false and leaves the copied definition in the new object.

#include "conversions.h"
#include "converter.h"
#include "converterclasses.h"

namespace tamzo::convert {

template <class I>
class TVersionConverter : public TConverter<I>
{
public:
    TVersionConverter() : m_class(converterClassOf(I::iid)) {}

    bool ConvertView(IView *Object, IView *OtherObject, com::ComPtr<IView> &NewObject, bool ConvertOnly,
                     int OwnerMode) override
    {
        return convert(KindId::View, Object, OtherObject, NewObject, {ConvertOnly, OwnerMode});
    }
    bool ConvertProcedure(IStoredProcedure *Object, IStoredProcedure *OtherObject,
                          com::ComPtr<IStoredProcedure> &NewObject, bool ConvertOnly, int OwnerMode) override
    {
        return convert(KindId::Procedure, Object, OtherObject, NewObject, {ConvertOnly, OwnerMode});
    }
    bool ConvertFunction(IUserFunction *Object, IUserFunction *OtherObject, com::ComPtr<IUserFunction> &NewObject,
                         bool ConvertOnly, int OwnerMode) override
    {
        return convert(KindId::Function, Object, OtherObject, NewObject, {ConvertOnly, OwnerMode});
    }
    bool ConvertTrigger(ITrigger *Object, ITrigger *OtherObject, com::ComPtr<ITrigger> &NewObject, bool ConvertOnly,
                        int OwnerMode) override
    {
        return convert(KindId::Trigger, Object, OtherObject, NewObject, {ConvertOnly, OwnerMode});
    }

    // The normalisation with this class's failure message (conversions.h).
    bool PrepareDefinition(const QString &Definition, const DefinitionArguments &Arguments, QString &Result) const
    {
        return prepareDefinition(this->references(), m_class, Definition, Arguments, Result);
    }

    const ConverterClass &converterClass() const { return m_class; }

private:
    template <class T>
    bool convert(KindId kind, T *object, T *other, com::ComPtr<T> &newObject, const ConvertRequest &request)
    {
        return convertObject(this->references(), m_class, convertKind(kind), object, other, newObject, request);
    }

    const ConverterClass &m_class;
};

using TSQL2008To2005Converter = TVersionConverter<ISQL2008To2005Converter>;
using TSQL2005To2000Converter = TVersionConverter<ISQL2005To2000Converter>;
using TSQL2005To2008Converter = TVersionConverter<ISQL2005To2008Converter>;
using TSQL2005Converter = TVersionConverter<ISQL2005Converter>;
using TSQL2000To2005Converter = TVersionConverter<ISQL2000To2005Converter>;
using TSQL2000To2008Converter = TVersionConverter<ISQL2000To2008Converter>;
using TSQLConverter = TVersionConverter<ISQLConverter>;

} // namespace tamzo::convert
