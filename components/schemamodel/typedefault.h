#pragma once
// How a column default of a user-defined type stands to the default bound
// to that type, for the table scripts: whether the column's own default
// goes into the column clause, replaces the type's default, or is the
// type's default already.

#include "schemamodel/ischemamodel.h"
#include "texthelpers.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>

namespace tamzo {

// The answers of CompareTypeDefault.
enum TTypeDefaultState : std::uint8_t {
    tdSameAsType = 1,  // the type's bound default is the column's: nothing to write
    tdReplaceType = 2, // unbind the type's default, then add the column's own
    tdInline = 255,    // the type has no bound default: the default goes inline
};

namespace typedefault {

// Text without its outer parentheses and surrounding blanks.
inline QString bare(QString Text)
{
    Text = Text.trimmed();
    while (Text.size() >= 2 && Text.front() == u'(' && Text.back() == u')') {
        // Only a pair that encloses the whole text.
        int depth = 0;
        bool encloses = true;
        for (qsizetype i = 0; i < Text.size() - 1; ++i) {
            depth += Text.at(i) == u'(' ? 1 : Text.at(i) == u')' ? -1 : 0;
            if (depth == 0) {
                encloses = false;
                break;
            }
        }
        if (!encloses)
            break;
        Text = Text.mid(1, Text.size() - 2).trimmed();
    }
    return Text;
}

// The expression of a default object's definition: what follows its AS
// keyword (a blank or line break before and after it), bare.
inline QString expressionOf(const QString &Definition)
{
    static const QRegularExpression as(QStringLiteral("\\sAS\\s"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = as.match(Definition);
    return m.hasMatch() ? bare(Definition.mid(m.capturedEnd())) : QString();
}

// The first object of List whose "[Owner].[Name]" is Wanted (through
// Lower with IgnoreCase).
template <class T>
com::ComPtr<T> findNamed(IObjectList *List, const QString &Wanted, bool IgnoreCase)
{
    if (!List)
        return {};
    const QString wanted = Lower(Wanted, IgnoreCase, false);
    for (int i = 0; i < List->Count(); ++i) {
        com::ComPtr<com::IDispatch> item;
        if (!List->GetItem(i, item))
            continue;
        const com::ComPtr<T> object = com::queryAs<T>(item.get());
        if (object && Lower(u'[' + object->Owner() + QStringLiteral("].[") + object->Name() + u']', IgnoreCase,
                            false) == wanted)
            return object;
    }
    return {};
}

} // namespace typedefault

// A column of Table whose type TypeName ("[owner].[name]") is a
// user-defined type of Schema has DefaultValue (a default constraint, not a
// bound default object): tdInline when the type is not found or has no
// bound default; tdSameAsType when the type's bound default object has the
// same expression (outer parentheses and blanks aside, letter case aside
// when IgnoreCase); tdReplaceType otherwise. Names compared through Lower
// with IgnoreCase.
inline std::uint8_t CompareTypeDefault(ITable *, const QString &DefaultValue, const QString &TypeName,
                                       ISchema *Schema, bool IgnoreCase)
{
    if (!Schema)
        return tdInline;
    const com::ComPtr<IUDT> type = typedefault::findNamed<IUDT>(Schema->UDTs().get(), TypeName, IgnoreCase);
    if (!type || type->DefaultName().isEmpty())
        return tdInline;
    const com::ComPtr<IDefault> bound = typedefault::findNamed<IDefault>(
        Schema->Defaults().get(), u'[' + type->DefaultOwner() + QStringLiteral("].[") + type->DefaultName() + u']',
        IgnoreCase);
    if (!bound)
        return tdReplaceType;
    const QString own = typedefault::bare(DefaultValue);
    const QString typed = typedefault::expressionOf(bound->Definition());
    return own.compare(typed, IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0 ? tdSameAsType
                                                                                         : tdReplaceType;
}

} // namespace tamzo
