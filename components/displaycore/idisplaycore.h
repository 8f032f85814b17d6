#pragma once
// The display items (server DisplayCore): the rows that the displays fill
// into display lists and the views, reports and data tools read back.
//
// Each kind is created by class identifier (CoSchemaItem::Create() and the
// like) and asked for its interface; the creator calls Initialise at once
// (the data wizard item's takes the events object, handed to its own
// lists), sets fields and appends the item to a display list, which holds
// its own reference. The fields of every kind are listed in
// displayfields.h; each has a getter and a setter (a list only a getter),
// and a get answers what the last set stored. Every kind also has
// Selected, the report tick.
//
// By name: GetColumnValue, GetColumnIntValue and GetColumnBoolValue answer
// a field by its name or by any of its other names (the inline aliases and
// the extra keys of displayfields.h), compared without regard to letter
// case. Texts as stored; numbers as decimal text; flags "-1" or "0";
// dates in the schema model's text form (ISO 8601 with milliseconds, ""
// for none); a text read as a number is its trimmed decimal value, and as
// a flag true for "true" or a non-zero number. An object or list field
// answers "", 0 and false, and so does a name the kind does not have.
// GetText, GetValue and GetPropertyValue are other names for
// GetColumnValue; GetInteger and GetIntValue for GetColumnIntValue;
// GetFlag and GetBoolValue for GetColumnBoolValue.
//
// Keys made from several fields:
//   IDataDisplayItem "AllRecords"      IdenticalCount + ModifiedCount +
//                                      MissingCount + AddedCount;
//                    "ActionDetails"   "Update " + DisplayNameA when
//                                      Direction is mvLeft (database A is
//                                      changed), "Update " + DisplayNameB
//                                      when mvRight, "" for mvSame,
//                                      mvIgnore and any other value;
//   IDataWizardItem  "SelectedKey" (and "KeyObject")
//                                      for KeyType 1 or 2 the name of the
//                                      chosen key (an index's IndexName,
//                                      a constraint's ConstraintName; ""
//                                      when none); for any other KeyType
//                                      (a user-defined key) the ColName of
//                                      each KeyColumns entry joined by
//                                      ", ";
//                    "SelectedComparisonColumnDetails"
//                                      the ColName of the side A column of
//                                      each CompareColumns pair, joined by
//                                      ", ".
//
// Ownership: an item holds its own reference to every object set into it
// and owns its lists; releasing the last reference (usually when its
// display list is emptied or released) frees them.
//
// Threading: items belong to the thread that made them (the main thread).

#include "displayfields.h"

#include "catalogue/catalogue.h"
#include "com/unknown.h"
#include "shared/ishared.h"

#include <QDateTime>
#include <QString>

#include <utility>

namespace tamzo {

struct IEvents;

namespace display {
// What a getter of each field type answers and its setter takes.
using ValueText = QString;
using ArgText = const QString &;
using ValueInteger = int;
using ArgInteger = int;
using ValueBoolean = com::WordBool;
using ArgBoolean = com::WordBool;
using ValueDateTime = QDateTime;
using ArgDateTime = const QDateTime &;
using ValueObject = com::ComPtr<com::IDispatch>;
using ArgObject = com::IDispatch *;
using ValueColumnList = com::ComPtr<IColumnList>;
using ValuePropertyList = com::ComPtr<IPropertyList>;
} // namespace display

// ---- Members made from the field lists ------------------------------------------

#define TAMZO_DISPLAY_PURE_SETTER(Type, Name) virtual void Set##Name(::tamzo::display::Arg##Type Value) = 0;
#define TAMZO_DISPLAY_PURE_SETTER_Text(Name) TAMZO_DISPLAY_PURE_SETTER(Text, Name)
#define TAMZO_DISPLAY_PURE_SETTER_Integer(Name) TAMZO_DISPLAY_PURE_SETTER(Integer, Name)
#define TAMZO_DISPLAY_PURE_SETTER_Boolean(Name) TAMZO_DISPLAY_PURE_SETTER(Boolean, Name)
#define TAMZO_DISPLAY_PURE_SETTER_DateTime(Name) TAMZO_DISPLAY_PURE_SETTER(DateTime, Name)
#define TAMZO_DISPLAY_PURE_SETTER_Object(Name) TAMZO_DISPLAY_PURE_SETTER(Object, Name)
#define TAMZO_DISPLAY_PURE_SETTER_ColumnList(Name)
#define TAMZO_DISPLAY_PURE_SETTER_PropertyList(Name)

#define TAMZO_DISPLAY_PURE_MEMBER(Type, Name)                                                          \
    virtual ::tamzo::display::Value##Type Name() = 0;                                                  \
    TAMZO_DISPLAY_PURE_SETTER_##Type(Name)

// Another name for a field's getter and setter (a list's alias has no
// setter that compiles).
#define TAMZO_DISPLAY_ALIAS_MEMBER(Name, Alias)                                                        \
    decltype(auto) Alias() { return Name(); }                                                          \
    template <class V>                                                                                 \
    void Set##Alias(V &&Value)                                                                         \
    {                                                                                                  \
        Set##Name(std::forward<V>(Value));                                                             \
    }

#define TAMZO_DISPLAY_NO_MEMBER(Name, Key)

#define TAMZO_DISPLAY_INITIALISE_Plain virtual void Initialise() = 0;
#define TAMZO_DISPLAY_INITIALISE_Events virtual void Initialise(::tamzo::IEvents *Events) = 0;

#define TAMZO_DISPLAY_ITEM_INTERFACE(Class, Interface, Init)                                           \
    struct Interface : com::IDispatch                                                                  \
    {                                                                                                  \
        TAMZO_DECLARE_INTERFACE(Interface, com::IDispatch)                                             \
                                                                                                       \
        /* Empties every field; lists are made anew. */                                               \
        TAMZO_DISPLAY_INITIALISE_##Init                                                                \
        TAMZO_DISPLAY_FIELDS_##Interface(TAMZO_DISPLAY_PURE_MEMBER, TAMZO_DISPLAY_ALIAS_MEMBER,         \
                                         TAMZO_DISPLAY_NO_MEMBER)                                      \
        TAMZO_DISPLAY_PURE_MEMBER(Boolean, Selected)                                                   \
                                                                                                       \
        virtual QString GetColumnValue(const QString &Key) = 0;                                        \
        virtual int GetColumnIntValue(const QString &Key) = 0;                                         \
        virtual com::WordBool GetColumnBoolValue(const QString &Key) = 0;                              \
        QString GetText(const QString &Key) { return GetColumnValue(Key); }                            \
        QString GetValue(const QString &Key) { return GetColumnValue(Key); }                           \
        QString GetPropertyValue(const QString &Key) { return GetColumnValue(Key); }                   \
        int GetInteger(const QString &Key) { return GetColumnIntValue(Key); }                          \
        int GetIntValue(const QString &Key) { return GetColumnIntValue(Key); }                         \
        com::WordBool GetFlag(const QString &Key) { return GetColumnBoolValue(Key); }                  \
        com::WordBool GetBoolValue(const QString &Key) { return GetColumnBoolValue(Key); }             \
                                                                                                       \
    protected:                                                                                         \
        ~Interface() = default;                                                                        \
    };

TAMZO_DISPLAY_ITEM_KINDS(TAMZO_DISPLAY_ITEM_INTERFACE)

#undef TAMZO_DISPLAY_ITEM_INTERFACE

} // namespace tamzo
