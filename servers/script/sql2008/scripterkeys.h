#pragma once
// What the layer's index, constraint and foreign key members and the
// scripters' own index and constraint forms share (scripterkeys.cpp,
// scripterforeignkeys.cpp, sql2008indexes.cpp and the SQL Server 2000
// scripter's forms): how each kind of table part is read, copied and
// checked, and the check constraint statement every target writes alike.

#include "scripterlayer.h"

#include "iconverter.h"
#include "ioptions.h"
#include "texthelpers.h"

#include "com/errors.h"

#include <QString>

namespace tamzo::script::keys {

// Whether two names are the same: exactly, or lower-cased when IgnoreCase.
inline bool sameName(const QString &A, const QString &B, bool IgnoreCase)
{
    return Lower(A, IgnoreCase, false) == Lower(B, IgnoreCase, false);
}

// Option Identifier (false without an options object).
inline bool optionFlag(IOptions *Options, const char *Identifier)
{
    return Options && Options->GetColumnBoolValue(QLatin1StringView(Identifier)) != 0;
}

inline bool convertIndex(IConverter *Converter, IIndex *Object, com::ComPtr<IIndex> &Copy)
{
    return Converter->ConvertIndex(Object, Copy);
}
inline bool convertConstraint(IConverter *Converter, IConstraint *Object, com::ComPtr<IConstraint> &Copy)
{
    return Converter->ConvertConstraint(Object, nullptr, Copy);
}

// How the shared routines read a kind of table part (index, constraint).
template <class T>
struct PartKind
{
    const char *noun; // for messages
    com::ComPtr<IComparisonList> (ITableCompare::*compares)();
    QString (T::*name)();
    bool (*convert)(IConverter *Converter, T *Object, com::ComPtr<T> &Copy);
    bool (SqlScripterLayer::*add)(QString &, T *, const QString &, const QString &, IConverter *);
    bool (SqlScripterLayer::*drop)(QString &, T *, const QString &, const QString &);
};

inline const PartKind<IIndex> kIndexKind{
    "index",          &ITableCompare::IndexCompares, &IIndex::IndexName, &convertIndex,
    &SqlScripterLayer::AddIndex, &SqlScripterLayer::DropIndex,
};
inline const PartKind<IConstraint> kConstraintKind{
    "constraint",          &ITableCompare::ConstraintCompares, &IConstraint::ConstraintName, &convertConstraint,
    &SqlScripterLayer::AddConstraint, &SqlScripterLayer::DropConstraint,
};

// Object copied by Converter (Object itself without one); null when the
// copy fails.
template <class T>
com::ComPtr<T> converted(const PartKind<T> &Kind, T *Object, IConverter *Converter)
{
    if (!Converter)
        return com::ComPtr<T>(Object);
    com::ComPtr<T> copy;
    if (!Kind.convert(Converter, Object, copy))
        return {};
    return copy;
}

// Object, raising when it is null.
template <class T>
T *required(const PartKind<T> &Kind, T *Object)
{
    if (!Object)
        throw com::ComError(com::E_Pointer, QStringLiteral("The ") + QLatin1StringView(Kind.noun) +
                                                QStringLiteral(" is not assigned"));
    return Object;
}

// The copy an add member scripts: Object (raising when it is null) copied
// by Converter; null when the copy fails.
template <class T>
com::ComPtr<T> requiredCopy(const PartKind<T> &Kind, T *Object, IConverter *Converter)
{
    return converted(Kind, required(Kind, Object), Converter);
}

// The statement(s) of a check constraint on [Owner].[Table], without
// indentation and without the guard of the first: WITH NOCHECK when
// ForceTrusted is -2, or when the constraint is untrusted and disabled or
// IgnoreWithNoCheck is off (never when ForceTrusted is -1); a disabled
// one (ForceTrusted not -1) is followed by the batch end and the guarded
// statement that disables it.
inline QString checkConstraintStatement(IConstraint *Constraint, const QString &Owner, const QString &Table,
                                        bool IgnoreWithNoCheck)
{
    const QString table = QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Table);
    const QString name = QuoteName(Constraint->ConstraintName());
    const int forced = Constraint->ForceTrusted();
    const bool noCheck =
        forced != -1 && ((Constraint->NotTrusted() && (Constraint->Disabled() || !IgnoreWithNoCheck)) || forced == -2);
    QString text = table + (noCheck ? QStringLiteral(" WITH NOCHECK ADD") : QStringLiteral(" ADD")) +
                   QStringLiteral(" CONSTRAINT ") + name +
                   (Constraint->NotReplicated() ? QStringLiteral(" CHECK NOT FOR REPLICATION ")
                                                : QStringLiteral(" CHECK ")) +
                   Constraint->CheckClause();
    if (Constraint->Disabled() && forced != -1)
        text += CrLf + kGoLine + guardAfterEmptyLine() + QStringLiteral("   ") + table +
                QStringLiteral(" NOCHECK CONSTRAINT ") + name;
    return text;
}

} // namespace tamzo::script::keys
