#pragma once
// The converter of one version pair: TConverter with every Convert member
// of the interface answered from the kind table (conversions.h) and the
// forms of the class's row (converterclasses.h), and SetCompareRules
// writing the settings of the row's rule forms (comparerules.h). Every
// class is this template over its own interface; TSQL2005Converter and
// the others are its names.
//
// A kind newer than the class's version is answered as the base answers:
// false, NewObject untouched, no message. Every other kind is converted
// into a new object (conversions.h). A failed PrepareDefinition makes the
// member answer false and leaves the copied definition in the new object.

#include "conversions.h"
#include "converter.h"
#include "converterclasses.h"

namespace tamzo::convert {

// The arguments a member of each form passes on: the other object and the
// modes it has.
#define TAMZO_VERSION_ARGS_Copy(Type) Object, static_cast<Type *>(nullptr), NewObject, {}
#define TAMZO_VERSION_ARGS_Pair(Type) Object, OtherObject, NewObject, {}
#define TAMZO_VERSION_ARGS_Text(Type) Object, OtherObject, NewObject, {ConvertOnly, omCompare}
#define TAMZO_VERSION_ARGS_Owned(Type) Object, OtherObject, NewObject, {ConvertOnly, OwnerMode}
#define TAMZO_VERSION_ARGS_CopyText(Type) Object, static_cast<Type *>(nullptr), NewObject, {ConvertOnly, omCompare}
#define TAMZO_VERSION_MEMBER_Rules(Form, Member, Type)
#define TAMZO_VERSION_MEMBER_Kind(Form, Member, Type)                                                           \
    bool Member(TAMZO_CONVERT_PARAMS(Form, Type)) override                                                      \
    {                                                                                                           \
        return convert<KindId::Member>(TAMZO_VERSION_ARGS_##Form(Type));                                              \
    }
#define TAMZO_VERSION_MEMBER_Copy TAMZO_VERSION_MEMBER_Kind
#define TAMZO_VERSION_MEMBER_Pair TAMZO_VERSION_MEMBER_Kind
#define TAMZO_VERSION_MEMBER_Text TAMZO_VERSION_MEMBER_Kind
#define TAMZO_VERSION_MEMBER_Owned TAMZO_VERSION_MEMBER_Kind
#define TAMZO_VERSION_MEMBER_CopyText TAMZO_VERSION_MEMBER_Kind
#define TAMZO_VERSION_MEMBER(Form, Member, Type) TAMZO_VERSION_MEMBER_##Form(Form, Member, Type)

template <class I>
class TVersionConverter : public TConverter<I>
{
public:
    TVersionConverter() : m_class(converterClassOf(I::iid)) {}

    TAMZO_CONVERTER_MEMBERS(TAMZO_VERSION_MEMBER)

    // The settings of this class's version pair (comparerules.h).
    bool SetCompareRules() override { return setCompareRules(this->references(), m_class.forms.rules); }

    // The normalisation with this class's failure message (conversions.h).
    bool PrepareDefinition(const QString &Definition, const DefinitionArguments &Arguments, QString &Result) const
    {
        return prepareDefinition(this->references(), m_class, Definition, Arguments, Result);
    }

    const ConverterClass &converterClass() const { return m_class; }

private:
    template <KindId K, class T>
    bool convert(T *object, T *other, com::ComPtr<T> &newObject, const ConvertRequest &request)
    {
        if (convertKind(K).version > m_class.forms.kinds)
            return false;
        return convertObject<K>(this->references(), m_class, object, other, newObject, request);
    }

    const ConverterClass &m_class;
};

#undef TAMZO_VERSION_MEMBER
#undef TAMZO_VERSION_MEMBER_Kind
#undef TAMZO_VERSION_MEMBER_Copy
#undef TAMZO_VERSION_MEMBER_Pair
#undef TAMZO_VERSION_MEMBER_Text
#undef TAMZO_VERSION_MEMBER_Owned
#undef TAMZO_VERSION_MEMBER_CopyText
#undef TAMZO_VERSION_MEMBER_Rules
#undef TAMZO_VERSION_ARGS_Copy
#undef TAMZO_VERSION_ARGS_Pair
#undef TAMZO_VERSION_ARGS_Text
#undef TAMZO_VERSION_ARGS_Owned
#undef TAMZO_VERSION_ARGS_CopyText

using TSQL2008To2005Converter = TVersionConverter<ISQL2008To2005Converter>;
using TSQL2005To2000Converter = TVersionConverter<ISQL2005To2000Converter>;
using TSQL2005To2008Converter = TVersionConverter<ISQL2005To2008Converter>;
using TSQL2005Converter = TVersionConverter<ISQL2005Converter>;
using TSQL2000To2005Converter = TVersionConverter<ISQL2000To2005Converter>;
using TSQL2000To2008Converter = TVersionConverter<ISQL2000To2008Converter>;
using TSQLConverter = TVersionConverter<ISQLConverter>;
using TSQL2008Converter = TVersionConverter<ISQL2008Converter>;

} // namespace tamzo::convert
