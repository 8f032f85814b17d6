#pragma once
// What the display operations that fill lists share: reading a list's
// entries and an object's values by name, making display items and
// appending them.
//
// Every reader raises com::ComError on what an operation cannot go on
// with (an entry missing or of another kind), so that the operation's
// frame reports it with the operation's prefix.

#include "com/errors.h"
#include "com/unknown.h"

#include <QString>

namespace tamzo::display {

// Entry Index of List (any list with GetItem) as the interface I; raises
// naming Noun ("column", "table pair") when the entry is missing or is
// not one.
template <class I, class List>
com::ComPtr<I> entryAs(List *Target, int Index, const char *Noun)
{
    com::ComPtr<com::IDispatch> entry;
    Target->GetItem(Index, entry);
    com::ComPtr<I> typed = entry.template query<I>();
    if (!typed)
        throw com::ComError(com::E_NoInterface,
                            QStringLiteral("Entry %1 of the list is not a ").arg(Index) + QLatin1StringView(Noun));
    return typed;
}

// A list an operation walks: raises "<What> not assigned" when null.
template <class List>
List *required(List *Target, const char *What)
{
    if (!Target)
        throw com::ComError(com::E_Pointer, QLatin1StringView(What) + QStringLiteral(" not assigned"));
    return Target;
}

// A side of a compared pair (its LeftItem or RightItem) as Part: null for
// the side that lacks the object; raises naming Noun ("column", "schema
// object") when it is something else.
template <class Part>
com::ComPtr<Part> compareSideAs(const com::ComPtr<com::IDispatch> &Side, const char *Noun)
{
    if (!Side)
        return {};
    com::ComPtr<Part> part = Side.template query<Part>();
    if (!part)
        throw com::ComError(com::E_NoInterface,
                            QStringLiteral("A compared object is not a ") + QLatin1StringView(Noun));
    return part;
}

// Values by name (GetColumnValue, GetColumnIntValue, GetColumnBoolValue)
// of a schema object or part.
template <class Object>
QString namedText(Object *Source, const char *Id)
{
    return Source->GetColumnValue(QLatin1StringView(Id));
}
template <class Object>
int namedInt(Object *Source, const char *Id)
{
    return Source->GetColumnIntValue(QLatin1StringView(Id));
}
template <class Object>
bool namedFlag(Object *Source, const char *Id)
{
    return Source->GetColumnBoolValue(QLatin1StringView(Id)) != 0;
}

inline com::WordBool wordBool(bool Value)
{
    return Value ? com::WordTrue : com::WordFalse;
}

// A new display item of the class Creator makes (CoColumnItem and the
// like), initialised; raises when the class cannot be created.
template <class Creator>
auto newItem()
{
    auto item = Creator::Create();
    item->Initialise();
    return item;
}

// Appends Item to List; Add's own answer is not looked at.
template <class List, class Item>
void appendItem(List *Target, const com::ComPtr<Item> &Entry)
{
    Target->Add(Entry.get());
}

} // namespace tamzo::display
